// Everything needed to encode and decode the entities of this package. Include only in .cpp files.
#pragma once

#include "api/resources/account_resources.hpp"
#include "api/resources/cf_resources.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "models/json.hpp"
