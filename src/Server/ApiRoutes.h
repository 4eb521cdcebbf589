#pragma once

#include "Server/ApiReply.h"
#include "Server/ApiRequest.h"

namespace server {

// The API's operations: checks the request, runs it on the store and gives the answer. Runs on any thread.
class ApiRoutes {
public:
    ApiRoutes() = delete;

    static ApiReply handle(const ApiRequest& request);
};

}  // namespace server
