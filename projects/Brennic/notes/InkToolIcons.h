// The icons of the ink control's tool bars, drawn in one style: dark outlines with one blue or
// red accent on a transparent 16 x 16 square, named by command id.
#pragma once
#include <QIcon>

QIcon InkToolIcon(unsigned commandId);
