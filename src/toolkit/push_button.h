// A push button whose click runs one action of the program.
#pragma once

#include <QPushButton>

#include "definitions.h"

namespace drevalon::toolkit {

class PushButton : public QPushButton {
    Q_OBJECT

  public:
    PushButton(const QString& caption, Action onClick, QWidget* parent);

  private:
    void runClickAction();

    Action onClick_;
};

}  // namespace drevalon::toolkit
