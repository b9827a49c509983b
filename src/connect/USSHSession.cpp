#include "connect/USSHSession.h"

#include <nettle/base64.h>

#include <vector>

#include "platform/UErrors.h"

namespace verrandel {

void TSshSessionFree::operator()(ssh_session session) const {
    if (ssh_is_connected(session))
        ssh_disconnect(session);
    ssh_free(session);
}

void TSshChannelFree::operator()(ssh_channel channel) const {
    if (ssh_channel_is_open(channel))
        ssh_channel_close(channel);
    ssh_channel_free(channel);
}

std::string SshKeyFingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0)
        throw EVerrandelError("Cannot compute the fingerprint of the SSH key");
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    if (text == nullptr)
        throw EVerrandelError("Cannot compute the fingerprint of the SSH key");
    std::string result(text);
    ssh_string_free_char(text);
    return result;
}

namespace {

// The RSA modulus size from the public key blob: string type, mpint e, mpint n.
int RsaModulusBits(ssh_key key) {
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK)
        return 0;
    std::string text(base64);
    ssh_string_free_char(base64);
    std::vector<uint8_t> blob(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t size = blob.size();
    if (!base64_decode_update(&ctx, &size, blob.data(), text.size(), text.data()) ||
        !base64_decode_final(&ctx))
        return 0;
    size_t pos = 0;
    auto next = [&](size_t& start, size_t& length) {
        if (pos + 4 > size)
            return false;
        length = (size_t(blob[pos]) << 24) | (size_t(blob[pos + 1]) << 16) | (size_t(blob[pos + 2]) << 8) |
                 size_t(blob[pos + 3]);
        start = pos + 4;
        if (length > size - start)
            return false;
        pos = start + length;
        return true;
    };
    size_t start = 0, length = 0;
    for (int field = 0; field < 3; ++field)
        if (!next(start, length))
            return 0;
    while (length > 0 && blob[start] == 0) ++start, --length;
    if (length == 0)
        return 0;
    int bits = int(length) * 8;
    for (uint8_t top = blob[start]; (top & 0x80) == 0; top <<= 1) --bits;
    return bits;
}

}  // namespace

int SshKeyBits(ssh_key key) {
    switch (ssh_key_type(key)) {
        case SSH_KEYTYPE_RSA:
            return RsaModulusBits(key);
        case SSH_KEYTYPE_ECDSA_P256:
            return 256;
        case SSH_KEYTYPE_ECDSA_P384:
            return 384;
        case SSH_KEYTYPE_ECDSA_P521:
            return 521;
        case SSH_KEYTYPE_ED25519:
            return 256;
        default:
            return 0;
    }
}

}  // namespace verrandel
