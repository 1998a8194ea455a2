/*
 * Maps each string id the adapter knows to a fixed English literal. The returned views point at
 * string literals, which have static storage, so they stay valid for the whole run and need no
 * copy or release. An id outside the list gives an empty view, so a caller can treat empty as "no
 * text for this id". Long texts are split over adjacent literals, which the compiler joins into
 * one.
 */
#include "Addapters/mm5/MM5AdapterStrings.h"

std::u16string_view MM5AdapterString(UINT id)
{
    switch (id) {
    case IDS_PROJNAME:
        return u"BNMMAdapter";
    case IDS_DESCRIPTION:
        return u"MindManagerX5 document adapter";
    case IDS_MMAP_DOCTYPE:
        return u"MindManagerX5 map";
    case IDS_MMAP_FILTER:
        return u"MindManagerX5 map (*.mmap)";
    case IDS_MMAP_EXTENSION:
        return u"mmap";
    case IDS_LAUNCH_FAILED:
        return u"Failed to launch MindManagerX5";
    case IDS_ATTRIBUTE_GROUP:
        return u"Brennic";
    case IDS_IMPORT_TOO_LARGE:
        return u"The map holds more topics, or nests them deeper, than a document can take. Nothing was imported.";
    case IDS_ADD_TASK_FAILED:
        return u"A topic of the map could not be added; the import stopped there.";
    case IDS_MM_GONE:
        return u"MindManagerX5 is no longer running; the connection to it has ended.";
    case IDS_IMPORT_BROKEN:
        return u"MindManagerX5 stopped answering while the map was read; the map was not taken in.";
    case IDS_ADD_TOPIC_FAILED:
        return u"A topic could not be written into the MindManagerX5 map; the writing stopped there.";
    case IDS_MAP_NOT_COPIED:
        return u"No private copy of the map could be taken when it was read (the disk may be full, or the "
               u"temporary folder not writable).";
    case IDS_MAP_NOT_SAVED:
        return u"MindManagerX5 went away before this map was saved there, or while it held changes not saved.";
    case IDS_MAPS_NOT_KEPT:
        return u"This document holds more than one MindManagerX5 map, and one map file cannot keep them all.";
    case IDS_KEPT_MAP_SAVED:
        // The %1 and %2 markers are returned as they stand: this function fills nothing in, and
        // whoever shows the text must put in the map names.
        return u"The map %1 closed in MindManagerX5 when its root topic was deleted here, with changes it had not "
               u"saved, and Undo can no longer bring it back: the map with those changes was saved as %2.";
    case IDS_KEPT_MAP_LOST:
        return u"The map %1 closed in MindManagerX5 when its root topic was deleted here, with changes it had not "
               u"saved, and Undo can no longer bring it back: the map with those changes could be saved neither "
               u"beside its file nor in the documents folder, and is lost.";
    case IDS_NOTE_PICTURES_MISSING:
        return u"Some pictures in notes are missing from the map file and show as empty frames:";
    // Any other id, known or not, gives an empty view rather than an error.
    default:
        return {};
    }
}
