// std::terminate aborts without the runtime's message: the stub is a GUI
// program with no console to show it on, and the message's name demangler
// alone is 45 KiB. Linked into programs that lld links, where the other
// programs' --defsym of the same handler is not available.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
