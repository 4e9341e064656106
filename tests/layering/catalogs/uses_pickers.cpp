#include "catalogs/own.h"
#include "pickers/pickers.h"
#include "core/windowregistry.h"
#include "platform/messages.h"
#include <QString>
