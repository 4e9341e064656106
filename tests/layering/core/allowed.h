#pragma once
#include "book/book.h"
#include "platform/sql/sql.h"
