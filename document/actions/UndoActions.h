#pragma once
// Every undo action of the score document.
#include "document/actions/ContainerActions.h"
#include "document/actions/ElementActions.h"
#include "document/actions/PropertyActions.h"
#include "document/actions/SignatureActions.h"
#include "document/actions/SnapshotActions.h"
#include "document/actions/SystemActions.h"
