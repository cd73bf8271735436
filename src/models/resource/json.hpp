// Everything needed to encode and decode the records of this package. Include only in .cpp files.
#pragma once

#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "crn/json.hpp"
#include "models/resource/catalog.hpp"
#include "models/resource/controller.hpp"
