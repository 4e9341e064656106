// The member catalogs: grades (F001_MemberGrade), points rates (F001_MemberScore) and member
// cards (F001_MemberInfo), each a list window and an edit window of the catalog frames with
// the values below, registered with the window registry and offered for quick adds.
#pragma once

#include "catalogs/frames.h"

namespace catalogs {

ListWindowConfig memberGradeList();
EditWindowConfig memberGradeEdit();
ListWindowConfig pointsRateList();
EditWindowConfig pointsRateEdit();
ListWindowConfig memberCardList();
EditWindowConfig memberCardEdit();

// The message of a delete refused because member cards use the grade or the rate.
QString memberInUseMessage();

void registerMemberWindows();

} // namespace catalogs
