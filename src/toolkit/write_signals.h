// SIGPIPE and SIGXFSZ, the signals that a failed write raises: a pipe with
// no reader, a file past the size limit. The program ignores both, so that
// such a write fails with EPIPE or EFBIG and can be reported, instead of
// killing the process.
#pragma once

namespace drevalon::toolkit {

void ignoreWriteSignals();

// While it lives, both signals have their default actions again, for
// starting another program: it would inherit what is ignored.
class WriteSignalsAtDefault {
  public:
    WriteSignalsAtDefault();
    ~WriteSignalsAtDefault();
    WriteSignalsAtDefault(const WriteSignalsAtDefault&) = delete;
    WriteSignalsAtDefault& operator=(const WriteSignalsAtDefault&) = delete;

  private:
    void (*pipe_)(int);
    void (*fileSize_)(int);
};

}  // namespace drevalon::toolkit
