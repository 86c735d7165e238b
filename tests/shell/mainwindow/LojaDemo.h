// A demo shop for the main window's tests: demo/carregar fills a scratch database with generated products,
// and the program's own update scripts add its tables, as at a shop's first start.
#pragma once

#include "platform/db/Connection.h"
#include "tests/support/Servers.h"

#include <memory>

namespace lojademo {

// Loads `produtos` generated products into `banco` and runs the program's update scripts. Throws with the
// loader's or the server's message.
void carregar(testsupport::ScratchDatabase& banco, int produtos);

} // namespace lojademo
