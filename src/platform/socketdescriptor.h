#pragma once

#include <QtGlobal>

// Closes a socket that no QTcpSocket has taken over, such as a connection
// the server accepted but will not serve.
void closeSocketDescriptor(qintptr descriptor);
