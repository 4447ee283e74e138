#include "platform/host.h"

namespace ruzoruda {

Host* CurrentHost = nullptr;

}  // namespace ruzoruda
