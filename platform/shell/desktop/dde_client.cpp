#include "platform/shell/desktop/dde_client.h"

#include <atomic>

namespace korvex {

namespace {
std::atomic<IDdeClient*> gClient{nullptr};
} // namespace

IDdeClient& DdeClient() {
    static TNoDdeServer none;
    IDdeClient* current = gClient.load();
    return current ? *current : none;
}

void SetDdeClient(IDdeClient* Client) {
    gClient.store(Client);
}

} // namespace korvex
