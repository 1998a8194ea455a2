// The seven columns every topic tree starts with, as the view adds them when it creates the control.
#pragma once

class CTreeExtendedCtrl;
class LanguageTranslator;

// Adds priority, done, numbering, topics, note, link and attachment, in that order, each with the
// translation of its caption key (the key itself without a translator), then shows or hides the
// numbering column by the settings.
void AddBuiltInTreeColumns(CTreeExtendedCtrl& tree, const LanguageTranslator* translator);
