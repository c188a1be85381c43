#pragma once

#include <vector>

#include "core/exception.h"

// The absence kinds (table Exceptions). A kind's Paid is a time of day
// stored as it stands, without time-zone conversion.

// Appends every kind to out. Failure: 256.
void selectExceptions(std::vector<Exception> *out);

// Fills out with the kind id; an id without a row leaves out as it was.
// Failure: 256.
void selectExceptionById(int id, Exception *out);

// Adds the kind; the database assigns its ID. No kind: 2; failure: 256.
void insertException(Exception *exception);

// Rewrites the kind and renames its assignment rows, in one transaction.
// Failure: 256.
void updateException(const Exception &exception);

// Deletes the kind. Still named by an assignment row: 5126, nothing is
// deleted. Failure: 256.
void deleteException(int id);

// The absence kinds page's writes, each on the kind as the page read it
// (shown). Another program on the same file may have changed, deleted or
// replaced it meanwhile, and a freed ID goes to the next kind inserted. Each
// runs in one write transaction that first reads the stored row; a refusal
// is 268 with nothing written.

// Deletes the kind only while every column is still as shown; still named by
// an assignment row: 5126.
void deleteShownException(const Exception &shown);

// Writes over the stored kind the fields edited changes from shown, then
// gives the kind's assignment rows its name. A kind is known by its name: a
// stored name other than shown's (renamed meanwhile, or another kind that
// took the ID) refuses the edit.
void updateShownException(const Exception &shown, const Exception &edited);
