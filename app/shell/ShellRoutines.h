#pragma once

#include "FrameContext.h"

class PanelStatusBar;
class QWidget;

// The shell's routines around the session that the main and list windows share.

// Asks "真的要退出系统吗？"; on yes closes the connection and requests the end. True when ending.
bool ConfirmExit(QWidget* parent = nullptr);

// The frame of the list and administration windows on the running session.
FrameContext SessionFrame();

// The four panels of the main and list windows' status bars (window is not used).
void FillStatusBar(QWidget* window, PanelStatusBar* bar);
