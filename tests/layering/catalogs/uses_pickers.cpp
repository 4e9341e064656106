#include "catalogs/own.h"
#include "core/windowregistry.h"
#include "pickers/pickers.h"
#include "platform/messages.h"
#include <QString>
