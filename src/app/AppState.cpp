/*
 * Constructor and destructor are defaulted here, where Connection and RecordSet are complete.
 */
#include "app/AppState.h"

#include "data/Connection.h"
#include "data/RecordSet.h"

AppState::AppState() = default;
AppState::~AppState() = default;
