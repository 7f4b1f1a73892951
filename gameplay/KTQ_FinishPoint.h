// An empty marker of a level's finish object: no fields, no behaviour; scene data and
// tools find the object by it. Depends on the engine core.
#pragma once
#include "engine/GameObject.h"

class KTQ_FinishPoint : public eng::Component {};
