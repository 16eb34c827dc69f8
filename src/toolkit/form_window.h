// A top-level window of the program, defined by name.
#pragma once

#include <QWidget>

#include "definitions.h"

namespace drevalon::toolkit {

class FormWindow : public QWidget {
    Q_OBJECT

  public:
    explicit FormWindow(const WindowSettings& settings);

    bool isMain() const { return main_; }

    // Makes the window's platform window now, still hidden; false when the
    // platform refuses it.
    bool createPlatformWindow();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void fitClientToFrame();

    QSize outerSize_;
    bool sizable_;
    bool main_;
};

}  // namespace drevalon::toolkit
