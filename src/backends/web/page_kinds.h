#pragma once

namespace tavlo {

// The numbers the page's script gives a key press's kind and receives for a
// wait's kind, named as KeyPress::Kind and WaitKind name them, as the JSON
// object {"pressKinds":{"Typing":0,...},"waitKinds":{"Key":0,...}}. The
// program hands it to the page as it starts, and the page refuses to play
// where the names it knows and these differ, so that neither side can
// change its kinds without the other.
const char* PageKinds();

}  // namespace tavlo
