/*
 * Registers a list window and an edit window for both partner kinds under the names in their
 * configs. The factories run later: the list's holds its own copy of the config and loads the
 * window before returning it, while the edit window's holds the kind and returns the window not
 * yet loaded.
 */
#include "goods/partners/partnerwindows.h"

#include "goods/partners/partnerconfig.h"
#include "goods/partners/partnereditwindow.h"
#include "goods/partners/partnerlistwindow.h"

namespace partners {

void registerWindows()
{
    for (const PartnerKind kind : {PartnerKind::Client, PartnerKind::Supplier}) {
        const PartnerConfig &config = partnerConfig(kind);
        const frames::ListWindowConfig list = config.list;
        windows::registerWindow(
            {list.name, list.menuKey, windows::Kind::Child, [list](QWidget *parent) -> QWidget * {
                 auto *window = new PartnerListWindow(list, parent);
                 window->load();
                 return window;
             }});
        frames::registerEditWindow(config.edit.name, [kind](QWidget *parent) {
            return new PartnerEditWindow(partnerConfig(kind), parent);
        });
    }
}

} // namespace partners
