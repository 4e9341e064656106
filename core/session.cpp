/*
 * Holds the one Session that all callers share and change.
 */
#include "core/session.h"

Session &session()
{
    static Session s;
    return s;
}
