#pragma once

// Asks the kernel to watch a connected TCP socket for a peer that has gone
// away without a word (power cut, pulled cable): after idleSeconds without
// traffic it sends a probe every intervalSeconds and resets the connection
// after probes unanswered ones. Bytes sent but not acknowledged for the same
// total time end the connection too, so a peer that dies while data is in
// flight is found as soon as one that dies in silence. False when the socket
// refused an option.
bool setTcpKeepAlive(int descriptor, int idleSeconds, int intervalSeconds, int probes);
