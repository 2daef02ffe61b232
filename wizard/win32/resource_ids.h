// Resource identifiers of the stub, shared by stub.rc and the code.
#pragma once

// The application's icon (the first icon group, which Explorer shows).
#define TOLMERA_APP_ICON 1
