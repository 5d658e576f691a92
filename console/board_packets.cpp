// The board's own packets: identity, memory map, flash, NAND, run and the
// target's file system.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "console/link_warden.h"

bool CLinkWarden::QueryIdentity(char* text) {
  text[0] = 0;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "qRcmd,whoareyou");
  if (!PutPacket(m_pSendBuf, n)) return false;
  const int reply = GetPacket(m_pReplyBuf);
  const int keep = std::min(std::max(reply, 0), 1023);
  std::memcpy(text, m_pReplyBuf, static_cast<size_t>(keep));
  text[keep] = 0;
  return true;
}

bool CLinkWarden::ReadMemoryMap() {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "qXfer:memory-map:read");
  if (!PutPacket(m_pSendBuf, n)) return false;
  const int reply = GetPacket(m_pReplyBuf);
  if (reply < 0) return false;
  m_pReplyBuf[reply] = 0;
  return ParseMemoryMap(reinterpret_cast<const char*>(m_pReplyBuf));
}

bool CLinkWarden::ParseMemoryMap(const char* xml) {
  TiXmlDocument doc;
  doc.Parse(xml);
  if (doc.Error()) {
    Print("Invalid Memory-map data\n");
    return false;
  }
  TiXmlElement* root = doc.RootElement();
  if (!root) return false;
  TiXmlElement* element = root->FirstChildElement();
  if (!element) return false;
  // Attributes that an element leaves out keep the value of the previous
  // "memory" element.
  std::string type;
  DWORD start = 0, length = 0, pageSize = 0, sectorSize = 0, blockSize = 0;
  for (; element; element = element->NextSiblingElement()) {
    if (strcasecmp(element->Value(), "memory") != 0) continue;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
      const char* name = a->Name();
      const DWORD number = static_cast<DWORD>(std::atoi(a->Value()));
      if (std::strcmp(name, "type") == 0) type = std::string(a->Value()).substr(0, 31);
      else if (std::strcmp(name, "start") == 0) start = number;
      else if (std::strcmp(name, "length") == 0) length = number;
      else if (std::strcmp(name, "pagesize") == 0) pageSize = number;
      else if (std::strcmp(name, "sectorsize") == 0) sectorSize = number;
      else if (std::strcmp(name, "blocksize") == 0) blockSize = number;
    }
    if (strcasecmp(type.c_str(), "flash") == 0) {
      m_nFlashStart = start;
      m_nFlashSize = length;
      m_nFlashSector = sectorSize;
    } else if (strcasecmp(type.c_str(), "ram") == 0) {
      m_nRamStart = start;
      m_nRamSize = length;
    } else if (strcasecmp(type.c_str(), "nand") == 0) {
      m_nNandSize = length;
      m_nNandPage = pageSize;
      m_nNandBlock = blockSize;
    }
  }
  return true;
}
