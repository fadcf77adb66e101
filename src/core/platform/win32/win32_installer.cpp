#include "win32_installer.h"

#include "win32_error.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cwchar>

namespace kivo::platform::win32 {

namespace {

void setError(std::wstring *error, const std::wstring &text) {
    if (error)
        *error = text;
}

std::wstring hex(LONG status) {
    wchar_t text[16];
    std::swprintf(text, sizeof text / sizeof text[0], L"0x%08lX", static_cast<unsigned long>(status));
    return text;
}

// Holds a file open for reading while refusing writers, so it cannot change between check and start.
class LockedFile {
public:
    explicit LockedFile(const std::wstring &path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~LockedFile() {
        if (isOpen())
            CloseHandle(m_handle);
    }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle;
};

std::optional<std::vector<std::uint8_t>> signerName(const std::wstring &path, HANDLE file, std::wstring *error) {
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    // No network during the check: revocation lists are not fetched.
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(nullptr, &action, &data);
    std::optional<std::vector<std::uint8_t>> name;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR *signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT *certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (certificate && certificate->pCert && certificate->pCert->pCertInfo) {
            const CERT_NAME_BLOB &subject = certificate->pCert->pCertInfo->Subject;
            if (subject.cbData > 0)
                name.emplace(subject.pbData, subject.pbData + subject.cbData);
        }
        if (!name)
            setError(error, L"无法读取签名者信息");
    } else if (status == static_cast<LONG>(TRUST_E_NOSIGNATURE)) {
        setError(error, L"文件未签名");
    } else {
        setError(error, L"签名无效 (" + hex(status) + L")");
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(nullptr, &action, &data);
    return name;
}

} // namespace

std::wstring currentExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::vector<std::uint8_t>> trustedSignerName(const std::wstring &path, std::wstring *error) {
    LockedFile file(path);
    if (!file.isOpen()) {
        setError(error, L"无法打开文件: " + lastErrorText());
        return std::nullopt;
    }
    return signerName(path, file.handle(), error);
}

bool verifyInstaller(const std::wstring &installerPath, const std::wstring &clientPath, std::wstring *error) {
    std::wstring reason;
    const auto installerSigner = trustedSignerName(installerPath, &reason);
    if (!installerSigner) {
        setError(error, L"安装包签名校验失败: " + reason);
        return false;
    }
    const auto clientSigner = trustedSignerName(clientPath, &reason);
    if (!clientSigner) {
        setError(error, L"客户端签名校验失败: " + reason);
        return false;
    }
    if (*installerSigner != *clientSigner) {
        setError(error, L"安装包的签名者与客户端不一致");
        return false;
    }
    return true;
}

std::wstring silentInstallCommandLine(const std::wstring &installerPath) { return L"\"" + installerPath + L"\" /S"; }

bool runInstallerSilently(const std::wstring &installerPath, const std::wstring &clientPath, std::wstring *error,
                          InstallerCheck check) {
    LockedFile installer(installerPath);
    if (!installer.isOpen()) {
        setError(error, L"无法打开安装包: " + lastErrorText());
        return false;
    }
    if (!check || !check(installerPath, clientPath, error))
        return false;

    std::wstring commandLine = silentInstallCommandLine(installerPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(installerPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        setError(error, L"无法启动安装包: " + lastErrorText());
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace kivo::platform::win32
