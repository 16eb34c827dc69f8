// The toolkit's start: everything the program relies on before its first
// statement.
#include <QApplication>

#include "application.h"
#include "default_font.h"
#include "error_box.h"
#include "program_end.h"

namespace drevalon::toolkit {

void prepareEnvironment() {
    // Positions and sizes are device pixels: nothing is scaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void initialise() {
    QApplication::setFont(defaultFont());
    setErrorPresenter(showProgramError);
}

int START(int argc, char** argv, void (*programMain)()) {
    prepareEnvironment();
    QApplication application(argc, argv);
    initialise();
    programMain();
    return 0;
}

}  // namespace drevalon::toolkit
