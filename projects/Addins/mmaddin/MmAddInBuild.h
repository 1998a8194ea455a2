// What differs between the add-in for the map editor's version 5 (BNMm5AddIn.so) and for version 6
// (BNMm6AddIn.so): one source is compiled twice, with BN_MM_VERSION 5 or 6, and takes every
// difference from this table.
#pragma once
#include "typelib/MindManager.h"

#include <type_traits>

#ifndef BN_MM_VERSION
#error "BN_MM_VERSION (5 or 6) says which build of the add-in this is"
#endif

struct MmAddInBuild {
    int version;
    const char16_t* moduleName;       // string 100: the file's short name
    const char16_t* hostId;           // the host identifier handed to the main program
    const char16_t* commandProgId;    // the ProgID the add-in's commands are added under
    const char16_t* addInKeyProgId;   // the versioned ProgID, the name of the editor's add-in key
    const IID* applicationIid;        // the editor's application interface
    const IID* commandEventsIid;      // the command-event interface the sinks serve
};

inline constexpr MmAddInBuild kMm5AddInBuild{5,
                                             u"BNMm5AddIn",
                                             u"MindManager.Application.5",
                                             u"BNMm5AddIn.Mm5AddIn",
                                             u"BNMm5AddIn.Mm5AddIn.1",
                                             &IID_IMm5Application,
                                             &IID_DMm5CommandEvents};
inline constexpr MmAddInBuild kMm6AddInBuild{6,
                                             u"BNMm6AddIn",
                                             u"MindManager.Application.6",
                                             u"BNMm6AddIn.Mm6AddIn",
                                             u"BNMm6AddIn.Mm6AddIn.2",
                                             &IID_IMm6Application,
                                             &IID_DMm6CommandEvents};

inline constexpr const MmAddInBuild& kAddInBuild = BN_MM_VERSION == 5 ? kMm5AddInBuild : kMm6AddInBuild;

// The two application interfaces have the same members in the same slots; the add-in holds the one
// of its version.
using IMmApplication = std::conditional_t<BN_MM_VERSION == 5, IMm5Application, IMm6Application>;
using DMmCommandEvents = std::conditional_t<BN_MM_VERSION == 5, DMm5CommandEvents, DMm6CommandEvents>;
using IMmDocument = std::conditional_t<BN_MM_VERSION == 5, IMm5Document, IMm6Document>;
using IMmTopic = std::conditional_t<BN_MM_VERSION == 5, IMm5Topic, IMm6Topic>;
