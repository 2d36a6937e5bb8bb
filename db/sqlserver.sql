-- Lintara database on SQL Server. Texts are Unicode (nvarchar); ANSI_WARNINGS make an
-- over-long text fail instead of being cut.

SET ANSI_WARNINGS ON;

CREATE TABLE H_出租表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    收件号 nvarchar(10),
    房屋地址 nvarchar(100),
    建筑面积 int,
    房型 nvarchar(20),
    朝向 nvarchar(20),
    楼层 int,
    租金 money,
    区域 nvarchar(20),
    竣工日期 date,
    产权证号 nvarchar(50),
    房屋设施 nvarchar(200),
    装修情况 nvarchar(100),
    交通情况 nvarchar(100),
    周围环境 nvarchar(200),
    联系人 nvarchar(50),
    联系电话一 nvarchar(40),
    联系电话二 nvarchar(40),
    联系人身份证号 nvarchar(17),
    出租方备注 nvarchar(200),
    编辑人 nvarchar(20),
    编辑日期 date,
    承租人姓名 nvarchar(20),
    承租人联系电话 nvarchar(20),
    承租人身份证号码 nvarchar(20),
    承租价格 money,
    承租日期 date,
    承租截止日期 date,
    承租方备注 nvarchar(200),
    状态位 nvarchar(6),
    受理人 nvarchar(20),
    受理日期 date,
    合同号 nvarchar(20),
    佣金金额 money,
    跟踪报警标志 bit DEFAULT 0,
    跟踪报警日期 date,
    编辑人代码 nvarchar(20),
    受理人代码 nvarchar(20)
);

CREATE TABLE H_出售表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    收件号 nvarchar(10),
    房屋地址 nvarchar(100),
    建筑面积 int,
    房型 nvarchar(20),
    朝向 nvarchar(20),
    楼层 int,
    产别 nvarchar(20),
    售价 money,
    区域 nvarchar(20),
    竣工日期 date,
    使用年限 int,
    产权证号 nvarchar(50),
    房屋设施 nvarchar(200),
    装修情况 nvarchar(100),
    交通情况 nvarchar(100),
    周围环境 nvarchar(200),
    联系人 nvarchar(50),
    联系电话一 nvarchar(40),
    联系电话二 nvarchar(40),
    联系人身份证号 nvarchar(17),
    出租方备注 nvarchar(200),
    编辑人 nvarchar(20),
    编辑日期 date,
    购买人姓名 nvarchar(20),
    购买人联系电话 nvarchar(20),
    购买人身份证号码 nvarchar(20),
    购买价格 money,
    购买日期 date,
    购买方备注 nvarchar(200),
    状态位 nvarchar(6),
    受理人 nvarchar(20),
    受理日期 date,
    合同号 nvarchar(20),
    佣金金额 money,
    编辑人代码 nvarchar(20),
    受理人代码 nvarchar(20)
);

CREATE TABLE H_求租表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    收件号 nvarchar(10),
    房屋地址 nvarchar(100),
    建筑面积 int,
    房型 nvarchar(20),
    朝向 nvarchar(20),
    楼层 int,
    租金 money,
    区域 nvarchar(20),
    房屋设施 nvarchar(200),
    装修情况 nvarchar(100),
    交通情况 nvarchar(100),
    周围环境 nvarchar(200),
    联系人 nvarchar(50),
    联系电话一 nvarchar(40),
    联系电话二 nvarchar(40),
    联系人身份证号 nvarchar(17),
    备注 nvarchar(200),
    编辑人 nvarchar(20),
    编辑日期 date,
    编辑人代码 nvarchar(20)
);

CREATE TABLE H_求购表 (
    ID int IDENTITY(1,1) PRIMARY KEY,
    收件号 nvarchar(10),
    房屋地址 nvarchar(100),
    建筑面积 int,
    房型 nvarchar(20),
    朝向 nvarchar(20),
    楼层 int,
    售价 money,
    区域 nvarchar(20),
    房屋设施 nvarchar(200),
    装修情况 nvarchar(100),
    交通情况 nvarchar(100),
    周围环境 nvarchar(200),
    联系人 nvarchar(50),
    联系电话一 nvarchar(40),
    联系电话二 nvarchar(40),
    联系人身份证号 nvarchar(17),
    备注 nvarchar(200),
    编辑人 nvarchar(20),
    编辑日期 date,
    编辑人代码 nvarchar(20)
);

CREATE TABLE S_用户表 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    用户代码 nvarchar(20),
    用户口令 nvarchar(128),
    用户姓名 nvarchar(20),
    类型 nvarchar(10)
);

CREATE TABLE S_字典 (
    TypeName nvarchar(20) NOT NULL,
    Value nvarchar(50) NOT NULL
);

CREATE TABLE S_参数表 (
    编码 nvarchar(20) NOT NULL,
    参数值 nvarchar(50),
    PRIMARY KEY (编码)
);

CREATE TABLE S_收件单号 (
    Billtype nvarchar(10) NOT NULL,
    BillNo int,
    PRIMARY KEY (Billtype)
);

CREATE TABLE S_企业信息 (
    编码 nvarchar(10) NOT NULL,
    企业名称 nvarchar(100),
    企业地址 nvarchar(100),
    联系电话 nvarchar(40),
    网址 nvarchar(100),
    电子邮件 nvarchar(100),
    PRIMARY KEY (编码)
);

CREATE TABLE S_操作日志 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    操作时间 nvarchar(19),
    用户代码 nvarchar(20),
    操作人 nvarchar(20),
    工作站 nvarchar(64),
    业务 nvarchar(20),
    表名 nvarchar(20),
    记录号 nvarchar(60),
    收件号 nvarchar(10),
    操作 nvarchar(10),
    变更内容 nvarchar(4000)
);

CREATE TABLE S_检索表 (
    检索词 nvarchar(8) COLLATE Latin1_General_100_BIN2 NOT NULL,
    类别 int NOT NULL,
    记录ID int NOT NULL,
    PRIMARY KEY (类别, 检索词, 记录ID)
);

CREATE TABLE S_成交记录 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    业务 nvarchar(4),
    记录ID int,
    收件号 nvarchar(10),
    成交日期 date,
    受理人代码 nvarchar(20),
    受理人 nvarchar(20),
    客户 nvarchar(20),
    成交价格 money,
    佣金金额 money,
    合同号 nvarchar(20),
    状态 nvarchar(4),
    结束日期 date,
    分成数 int
);

CREATE TABLE S_佣金分成 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    成交编号 int,
    用户代码 nvarchar(20),
    比例 money
);

CREATE TABLE S_用户权限 (
    用户代码 nvarchar(20) NOT NULL,
    权限 nvarchar(20) NOT NULL,
    允许 nvarchar(1),
    PRIMARY KEY (用户代码, 权限)
);

CREATE TABLE S_照片表 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    表名 nvarchar(20),
    记录ID int,
    序号 int,
    封面 bit DEFAULT 0,
    图片 varbinary(max),
    缩略图 varbinary(max),
    宽度 int,
    高度 int,
    字节数 int,
    添加时间 nvarchar(19),
    用户代码 nvarchar(20)
);

CREATE TABLE S_跟进记录 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    表名 nvarchar(20),
    记录ID int,
    跟进时间 nvarchar(19),
    用户代码 nvarchar(20),
    方式 nvarchar(10),
    内容 nvarchar(500),
    下次日期 date,
    已办 int,
    带看编号 int
);

CREATE TABLE S_带看记录 (
    编号 int IDENTITY(1,1) PRIMARY KEY,
    需求表名 nvarchar(20),
    需求ID int,
    房源表名 nvarchar(20),
    房源ID int,
    计划时间 nvarchar(16),
    用户代码 nvarchar(20),
    结果 nvarchar(10),
    备注 nvarchar(200)
);

CREATE INDEX IX_出租表_编辑日期 ON H_出租表 (编辑日期);
CREATE INDEX IX_出租表_跟踪报警日期 ON H_出租表 (跟踪报警日期);
CREATE INDEX IX_出售表_编辑日期 ON H_出售表 (编辑日期);
CREATE INDEX IX_求租表_编辑日期 ON H_求租表 (编辑日期);
CREATE INDEX IX_求购表_编辑日期 ON H_求购表 (编辑日期);
CREATE INDEX IX_字典_TypeName ON S_字典 (TypeName);
CREATE INDEX IX_操作日志_操作时间 ON S_操作日志 (操作时间);
CREATE INDEX IX_出租表_受理日期 ON H_出租表 (受理日期, 状态位, 受理人, 佣金金额);
CREATE INDEX IX_出售表_受理日期 ON H_出售表 (受理日期, 状态位, 受理人, 佣金金额);
CREATE INDEX IX_成交记录_成交日期 ON S_成交记录 (成交日期, 状态, 业务, 受理人代码, 受理人, 佣金金额, 分成数);
CREATE INDEX IX_成交记录_记录ID ON S_成交记录 (记录ID, 业务, 状态);
CREATE INDEX IX_佣金分成_成交编号 ON S_佣金分成 (成交编号);
CREATE INDEX IX_出租表_编辑人 ON H_出租表 (编辑人, 编辑日期);
CREATE INDEX IX_出售表_编辑人 ON H_出售表 (编辑人, 编辑日期);
CREATE INDEX IX_求租表_编辑人 ON H_求租表 (编辑人, 编辑日期);
CREATE INDEX IX_求购表_编辑人 ON H_求购表 (编辑人, 编辑日期);
CREATE INDEX IX_照片表_记录 ON S_照片表 (表名, 记录ID, 序号);
CREATE INDEX IX_成交记录_明细 ON S_成交记录 (成交日期, 收件号, 业务, 编号, 状态, 记录ID, 受理人代码, 受理人, 客户, 成交价格, 佣金金额, 分成数);
CREATE INDEX IX_出租表_明细 ON H_出租表 (ID, 房屋地址, 区域, 房型);
CREATE INDEX IX_出售表_明细 ON H_出售表 (ID, 房屋地址, 区域, 房型);
CREATE INDEX IX_出租表_库存 ON H_出租表 (状态位, 编辑日期, 受理日期, 区域, 房型);
CREATE INDEX IX_出售表_库存 ON H_出售表 (状态位, 编辑日期, 受理日期, 区域, 房型);
CREATE INDEX IX_跟进记录_记录 ON S_跟进记录 (表名, 记录ID, 跟进时间);
CREATE INDEX IX_跟进记录_到期 ON S_跟进记录 (用户代码, 已办, 表名, 下次日期);
CREATE INDEX IX_跟进记录_跟进时间 ON S_跟进记录 (跟进时间, 用户代码);
CREATE INDEX IX_带看记录_房源 ON S_带看记录 (房源表名, 房源ID);
CREATE INDEX IX_带看记录_需求 ON S_带看记录 (需求表名, 需求ID);
CREATE INDEX IX_带看记录_计划时间 ON S_带看记录 (计划时间, 用户代码);
CREATE INDEX IX_出租表_配对 ON H_出租表 (状态位, 区域, 房型);
CREATE INDEX IX_出售表_配对 ON H_出售表 (状态位, 区域, 房型);
CREATE TABLE S_检索文 (
    类别 int NOT NULL,
    记录ID int NOT NULL,
    收件号 nvarchar(20) COLLATE Latin1_General_100_BIN2,
    文本 nvarchar(max) NOT NULL,
    PRIMARY KEY (类别, 记录ID)
);
CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号);
IF OBJECT_ID(N'S_检索进度', N'U') IS NULL CREATE TABLE S_检索进度 (类别 int PRIMARY KEY, 已建至 int NOT NULL);

-- Bill-number counters: "A" lease, "B" sale, "E" rent and purchase demands.
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES (N'A', 1);
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES (N'B', 1);
INSERT INTO S_收件单号 (Billtype, BillNo) VALUES (N'E', 1);

-- System parameters; the program updates them but never inserts them.
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'PrintModal', N'Preview');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'CCYJ', N'2');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'CZYJ', N'50');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'QZQGYJ', N'10');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'AJYJ', N'1');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'DLXSYJ', N'3');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'DBZQF', N'1');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'DisPlayTel', N'1');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'PDJG', N'15');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'PDMJ', N'20');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'ZPXE', N'2048');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'GJTS', N'15');
INSERT INTO S_参数表 (编码, 参数值) VALUES (N'SchemaVersion', N'13');

-- The agency's company profile.
INSERT INTO S_企业信息 (编码, 企业名称, 企业地址, 联系电话, 网址, 电子邮件) VALUES (N'01', N'恒信房屋中介服务有限公司', N'杭州市西湖区文三路168号', N'0571-88123456', N'http://www.hengxinfw.com.cn', N'service@hengxinfw.com.cn');

-- Pick lists.
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'西湖区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'上城区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'拱墅区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'滨江区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'萧山区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'余杭区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'临平区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'区域', N'钱塘区');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'一室零厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'一室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'两室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'两室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'三室一厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'三室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'四室两厅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'复式');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'别墅');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房型', N'店面');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'朝南');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'朝北');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'朝东');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'朝西');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'南北');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'东西');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'东南');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'朝向', N'西南');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'装修情况', N'毛坯');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'装修情况', N'简单装修');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'装修情况', N'中等装修');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'装修情况', N'精装修');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'装修情况', N'豪华装修');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'水');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'电');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'煤气');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'暖气');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'有线电视');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'宽带');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'电话');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'空调');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'热水器');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'洗衣机');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'冰箱');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'房屋设施', N'家具');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'学校');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'幼儿园');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'医院');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'超市');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'菜场');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'银行');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'公园');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'公交站');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'地铁站');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'周围环境', N'商场');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证西字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证上字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证拱字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证滨字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证萧字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产权证号头', N'杭房权证余字第');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'商品房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'房改房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'经济适用房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'私房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'公房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'产别', N'集资房');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'跟进方式', N'电话');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'跟进方式', N'面谈');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'跟进方式', N'短信');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'跟进方式', N'带看');
INSERT INTO S_字典 (TypeName, Value) VALUES (N'跟进方式', N'其他');

