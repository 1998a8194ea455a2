// One topic's properties as the MindManager 5 adapter carries them between a task of the program and
// a MindManager 5 topic (BNTaskPropertiesT, with what a version 5 topic carries).
#pragma once
#include "Addapters/mm5/Mm5Traits.h"
#include "Addapters/mmcommon/BNTaskPropertiesT.h"

using BNTaskProperties = BNTaskPropertiesT<Mm5Traits>;
