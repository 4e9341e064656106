#pragma once
#include "core/session.h"
#include "platform/messages.h"
