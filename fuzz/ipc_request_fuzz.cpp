// The request decoder of the messaging endpoints, on every 48-byte window of
// the input, and the sender check of what it decodes.

#include "fuzz/fuzz_support.h"
#include "platform/ipc/ipc_endpoint.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::Setup();
    ipc::TRequest request;
    (void)ipc::DecodeRequest(Data, Size, request);
    for (size_t at = 0; at + 48 <= Size; at += 48)
        if (ipc::DecodeRequest(Data + at, 48, request)) {
            (void)ipc::HandleProcessId(request.Target);
            (void)ipc::IsFromEndpoint(request.Message, request.Target);
        }
    return 0;
}
