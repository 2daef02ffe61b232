// The built-in Russian language block: the texts every installer carries
// unless the builder is given another language file.
#pragma once

#include "container/container_format.h"

namespace tolmera::container {

TLanguageBlock RussianLanguageBlock();

}  // namespace tolmera::container
