// The program's window as MAIN builds it, for tests that drive it from
// outside the message loop, each in a fresh working directory.
#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "Drevalon_30.h"
#include "gui_test_support.h"
#include "temp_dir.h"

namespace drevalon::testing {

class ProgramWindow {
  public:
    // Runs MAIN up to the message loop and leaves the loop once the window
    // is active.
    bool start() {
        dir_ = std::make_unique<TempWorkDir>();
        return activateAndLeaveLoop("Form_1", MAIN);
    }
    void stop() {
        delete windowNamed("Form_1");
        dir_.reset();
    }

    QWidget* form() const { return windowNamed("Form_1"); }
    QLineEdit* input(const char* name) const { return controlNamed<QLineEdit>("Form_1", name); }
    QDateEdit* date() const { return controlNamed<QDateEdit>("Form_1", "V4"); }
    QPushButton* calculate() const { return controlNamed<QPushButton>("Form_1", "B1"); }

    // Types the text into the input as the user would, after clearing it.
    void type(const char* name, const QString& text) const {
        input(name)->clear();
        QTest::keyClicks(input(name), text);
    }
    void fill(const QString& amount, const QString& rate, const QString& payment,
              const QString& limit) const {
        type("V1", amount);
        type("V2", rate);
        type("V3", payment);
        type("V5", limit);
    }
    void press() const { QTest::mouseClick(calculate(), Qt::LeftButton); }

  private:
    std::unique_ptr<TempWorkDir> dir_;
};

}  // namespace drevalon::testing
