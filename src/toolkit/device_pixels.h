// Positions and sizes are device pixels: Qt scales no window of the
// program, whatever the user's environment asks of Qt. Fonts still follow
// the screen's dots per inch.
#pragma once

namespace drevalon::toolkit {

// Before the application object exists: switches off every environment
// variable through which Qt would scale the program's windows.
void holdScalingOff();

// Once Qt has read them: gives the user's values back, so that the programs
// the program starts scale as the user wants.
void giveScalingBack();

}  // namespace drevalon::toolkit
