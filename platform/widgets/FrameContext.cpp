/*
 * Gives the four status panels fixed widths and their texts; a missing text leaves its panel
 * empty.
 */
#include "FrameContext.h"

#include "PanelStatusBar.h"

void FrameContext::fillStatusBar(PanelStatusBar* bar) const {
    static const int widths[] = {200, 240, 260, 140};
    for (int i = 0; i < 4; ++i) {
        bar->setPanelWidth(i, widths[i]);
        bar->setPanelText(i, statusTexts.value(i));
    }
}
