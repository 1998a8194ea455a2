// The tree's text measuring on the screen, with the fonts TreeFonts makes. A line is as wide as the
// sum of its characters' advances, as the platform's text calls measure it; characters whose shape
// depends on their neighbours make the whole text measured by the font.
#pragma once
#include "Brennic/treeview/ITreeMetrics.h"

#include <memory>

std::unique_ptr<ITreeMetrics> CreateScreenTreeMetrics();
