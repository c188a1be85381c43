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
