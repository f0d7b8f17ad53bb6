<?xml version="1.0" encoding="UTF-8"?>
<!-- The newspaper page: every channel with its items, newest first as the
     document lists them. Item texts are HTML that was cleaned when the
     document was written; they are copied into the page as markup. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no"
            doctype-public="-//W3C//DTD HTML 4.01 Transitional//EN"/>

<xsl:template match="/">
<html>
<head>
<title>Newspaper</title>
<style type="text/css">
body { font-family: sans-serif; font-size: 10pt; margin: 0; background: #ffffff; }
.channel { margin: 0 0 16px 0; }
.channel-head { background: #7ba4e0; color: #ffffff; padding: 6px 10px; }
.channel-head a { color: #ffffff; text-decoration: none; font-weight: bold; font-size: 12pt; }
.channel-head img { float: right; max-height: 32px; border: 0; }
.channel-desc { font-size: 9pt; }
.item { margin: 10px 10px 0 10px; padding-bottom: 8px; border-bottom: 1px solid #dde6f4; }
.item-title a { font-weight: bold; color: #1a3d7c; text-decoration: none; }
.item-info { color: #808080; font-size: 8pt; margin: 2px 0 4px 0; }
.item-text { line-height: 1.35; }
.enclosure { font-size: 8pt; margin-top: 4px; }
.copyright { color: #808080; font-size: 8pt; margin: 4px 10px; }
</style>
</head>
<body>
<xsl:apply-templates select="newspaper/channel"/>
</body>
</html>
</xsl:template>

<xsl:template match="channel">
<div class="channel">
  <div class="channel-head">
    <xsl:if test="string(image/url) != ''">
      <img src="{image/url}" alt="{image/title}"/>
    </xsl:if>
    <a href="{link}"><xsl:value-of select="title"/></a>
    <div class="channel-desc"><xsl:value-of select="description" disable-output-escaping="yes"/></div>
  </div>
  <xsl:apply-templates select="item"/>
  <xsl:if test="string(copyright) != ''">
    <div class="copyright"><xsl:value-of select="copyright"/></div>
  </xsl:if>
</div>
</xsl:template>

<xsl:template match="item">
<div class="item">
  <div class="item-title">
    <xsl:choose>
      <xsl:when test="string(link) != ''"><a href="{link}"><xsl:value-of select="title"/></a></xsl:when>
      <xsl:otherwise><xsl:value-of select="title"/></xsl:otherwise>
    </xsl:choose>
  </div>
  <div class="item-info">
    <xsl:value-of select="issuedDate"/>
    <xsl:if test="string(author/name) != ''"> - <xsl:value-of select="author/name"/></xsl:if>
    <xsl:if test="string(subject) != ''"> - <xsl:value-of select="subject"/></xsl:if>
  </div>
  <div class="item-text">
    <xsl:choose>
      <xsl:when test="string(content) != ''"><xsl:value-of select="content" disable-output-escaping="yes"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="description" disable-output-escaping="yes"/></xsl:otherwise>
    </xsl:choose>
  </div>
  <xsl:if test="string(enclosure/@url) != ''">
    <div class="enclosure"><a href="{enclosure/@url}"><xsl:value-of select="enclosure/@url"/></a>
      <xsl:if test="string(enclosure/@type) != ''"> (<xsl:value-of select="enclosure/@type"/>)</xsl:if></div>
  </xsl:if>
</div>
</xsl:template>

</xsl:stylesheet>
