#pragma once

#include <string>

class Bulletin;

// Writes of the bulletins page and editor, each on the notice as the page or
// dialog read it (shown, local times). Another program on the same file may
// have changed, deleted or replaced it meanwhile; IDs freed by a delete are
// taken by the next insert. Each runs in one write transaction that first
// reads the stored row. Refusals are RetExcept 268 (VKR_DB_ROW_CHANGED) with
// nothing written; other failures 256.

// Deletes the notice only while every column is still as shown.
void deleteShownBulletin(const Bulletin &shown);

// Writes over the stored notice the fields that edited changes from shown;
// what the user left alone keeps what is stored now. The audience (target,
// department, chosen employees) counts as one field. Refused when the notice
// is gone or another took its ID (a creation time other than shown's), and
// when a field the user changed is no longer stored as shown.
// Either list of chosen employees may be loaded first. A changed audience of
// one department is written only where its DeptID still names the
// department chosenDeptName (requireChosenDepartmentOn).
void updateShownBulletin(Bulletin &shown, Bulletin &edited, const std::string &chosenDeptName);

// Sets the notice's IsActive flag alone, refused as updateShownBulletin is.
void setShownBulletinActive(const Bulletin &shown, int isActive);
