#pragma once
// Owning handles for libssh objects and the host-key facts shown to a person.
#include <libssh/libssh.h>

#include <memory>
#include <string>

namespace verrandel {

struct TSshSessionFree {
    void operator()(ssh_session session) const;  // disconnects when connected, then frees
};
struct TSshChannelFree {
    void operator()(ssh_channel channel) const;  // closes when open, then frees
};
struct TSshKeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using TSshSessionPtr = std::unique_ptr<std::remove_pointer_t<ssh_session>, TSshSessionFree>;
using TSshChannelPtr = std::unique_ptr<std::remove_pointer_t<ssh_channel>, TSshChannelFree>;
using TSshKeyPtr = std::unique_ptr<std::remove_pointer_t<ssh_key>, TSshKeyFree>;

// "SHA256:" + unpadded base64 of the SHA-256 digest of the public key, as OpenSSH shows it.
std::string SshKeyFingerprint(ssh_key key);
// Size of the key in bits: the modulus for RSA, the curve for ECDSA and Ed25519.
int SshKeyBits(ssh_key key);

}  // namespace verrandel
