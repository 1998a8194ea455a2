// One topic's properties as the MindManager 6 adapter carries them between a task of the program and
// a MindManager 6 topic (BNTaskPropertiesT, with what a version 6 topic carries).
#pragma once
#include "Addapters/mm6/Mm6Traits.h"
#include "Addapters/mmcommon/BNTaskPropertiesT.h"

using BNTaskProperties = BNTaskPropertiesT<Mm6Traits>;
