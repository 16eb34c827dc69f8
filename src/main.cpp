// The process entry: the toolkit sets itself up and runs the program's MAIN.
#include "Drevalon_30.h"
#include "application.h"

int main(int argc, char** argv) {
    return drevalon::toolkit::START(argc, argv, MAIN);
}
