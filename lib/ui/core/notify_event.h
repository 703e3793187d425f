#pragma once

#include <functional>

class QObject;

namespace korvex {

// A handler that receives the object that caused the notification.
using TNotifyEvent = std::function<void(QObject* Sender)>;

} // namespace korvex
