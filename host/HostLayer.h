#pragma once

// Our stand-in for the AAX host and its framework wrapper. It does to the
// plug-in what those do: describe it through a temporary processor, create
// instances marked as AAX instances, prepare and process them the way the
// wrapper does, read the gain-reduction meter after every block, and move the
// state chunk in and out.

#include "host/Describe.h"
#include "host/Instance.h"
#include "host/Render.h"
#include "host/ToneBurst.h"
#include "host/WavFiles.h"
