// The legend a panel of the on-screen keyboards shows, in the interface's language.
#pragma once
#include "core/Keys.h"

#include <QString>

// The face of `key` on `layout`; the space bar's keeps its old spelling in Japanese.
QString ShownKeyCaption(const Utils::KeyInfo& key, Utils::KeyLayout layout);
// The same for the key's legend on a JIS keyboard.
QString ShownKeyCaption(const char* caption);
