// Records named on plantool's command line: KIND N or KIND:N, checked against the level.
#pragma once

#include <cstdint>
#include <string>

#include "interaction/query.h"
#include "map/maptypes.h"

// KIND:N split at its colon; false when there is none.
bool SplitRecord(const std::string& value, std::string* kind, std::string* number);

// The record a kind word and a number name, checked against the level: "" with *ref set, or
// the one-line reason it is not one ("wall 900 is outside the wall array (0..511)").
std::string RecordOf(const Tmap* map, const std::string& kind, const std::string& number,
                     RecordRef* ref);

// RecordOf, and a sprite must also be one the window can pick: the information line numbers
// sprites with 16 bits ("sprite 35000: the information line numbers sprites 0..32767 (this
// level has 0..39999)").
std::string PickableRecordOf(const Tmap* map, const std::string& kind, const std::string& number,
                             RecordRef* ref);
