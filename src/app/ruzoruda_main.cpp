#include "platform/terminal_host.h"

int main() { return ruzoruda::RunInTerminal(); }
