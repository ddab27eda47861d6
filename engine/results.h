// Result codes shared by the engine's services and the hooks that it calls.
#pragma once

#define VORL_SUCCESS 0
#define VORL_FAILURE (-1)
