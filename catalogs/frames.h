// The catalog frames (list window, edit window, record store and their values) live in
// core/frames so that the goods, partner and staff windows build on them too; the catalogs use
// them under their own namespace.
#pragma once

#include "core/frames/catalogchooser.h"
#include "core/frames/catalogconfig.h"
#include "core/frames/editwindow.h"
#include "core/frames/gridlistwindow.h"
#include "core/frames/listwindow.h"
#include "core/frames/recordstore.h"

namespace catalogs {
using namespace frames;
} // namespace catalogs
