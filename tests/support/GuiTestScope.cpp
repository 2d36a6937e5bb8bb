/*
 * Sets up message-box recording, modal test mode, an empty driver list and a no-op quit handler
 * for one test, and undoes each of these on destruction.
 */
#include "GuiTestScope.h"

#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "ProgramEnd.h"

GuiTestScope::GuiTestScope() {
    MessageBoxService::startRecording();
    ModalSeam::setTestMode(true);
    ModalSeam::clearDrivers();
    ProgramEnd::reset();
    ProgramEnd::setQuitHandler([] {});
}

GuiTestScope::~GuiTestScope() {
    MessageBoxService::stopRecording();
    ModalSeam::clearDrivers();
    ModalSeam::setTestMode(false);
    ProgramEnd::reset();
    ProgramEnd::setQuitHandler({});
}
