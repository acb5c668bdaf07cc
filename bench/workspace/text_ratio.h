#pragma once
// The text drawing's ratio, printed by main among the others.

namespace orvex::benchtext {

void printRatio();

}  // namespace orvex::benchtext
