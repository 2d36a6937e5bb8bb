#pragma once

// Switches message-box recording and modal test mode on for the lifetime of the object.
class GuiTestScope {
public:
    GuiTestScope();
    ~GuiTestScope();
    GuiTestScope(const GuiTestScope&) = delete;
    GuiTestScope& operator=(const GuiTestScope&) = delete;
};
