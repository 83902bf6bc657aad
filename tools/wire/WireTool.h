#pragma once
// baccarat-wire: a dissector for protocol work. Decodes captured byte streams of either
// direction (descrambling and checking client frames when given the session keys), encodes a
// record from JSON, and frames a body as the client would send it. See docs/wire.md.

#include <iosfwd>
#include <string>
#include <vector>

namespace bac::wire {

// Runs the tool on its arguments (without the program name). Output goes to out, one JSON object
// or one hex line per result; bad input gives one line on err and status 2.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace bac::wire
